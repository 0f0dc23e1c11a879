# Checks that scripts/check-commits.sh, which the commit-msg hook runs on every message,
# takes the messages of the project's form and refuses the others. Run by ctest as a test
# of its own:
#   cmake -DSOURCE_DIR=<the repository> -DWORK_DIR=<a scratch folder> -P CommitMessages.cmake
set(long_subject "host: a subject that goes on and on past the seventy-two characters a subject has")
# Each case: the verdict ("takes" or "refuses"), then the message.
set(cases
    "takes|host: a subject naming its component\n\nA body that says why.\n"
    "takes|# a comment git puts in\nsdk: a subject\n\nWhy.\n"
    "takes|tests: a subject\n\nWhy, over\ntwo lines.\n"
    "refuses|Host stuff\n\nWhy.\n"
    "refuses|hosts: a component not on the list\n\nWhy.\n"
    "refuses|host:no space after the colon\n\nWhy.\n"
    "refuses|${long_subject}\n\nWhy.\n"
    "refuses|host: a subject\nWhy, with no blank line.\n"
    "refuses|host: a subject and no body\n"
    "refuses|\n\n")
file(MAKE_DIRECTORY ${WORK_DIR})
set(faults "")
set(index 0)
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} verdict)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${case}" ${start} -1 message)
    string(REPLACE "\\n" "\n" message "${message}")
    math(EXPR index "${index} + 1")
    set(file ${WORK_DIR}/message-${index}.txt)
    file(WRITE ${file} "${message}")
    execute_process(COMMAND sh ${SOURCE_DIR}/scripts/check-commits.sh ${file}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(verdict STREQUAL "takes" AND NOT result EQUAL 0)
        string(APPEND faults "\n  refused, should take: ${case}")
    elseif(verdict STREQUAL "refuses" AND result EQUAL 0)
        string(APPEND faults "\n  took, should refuse: ${case}")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "check-commits.sh judged messages wrongly:${faults}")
endif()
