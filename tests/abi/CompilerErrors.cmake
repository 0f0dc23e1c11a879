# r13_compiler_errors(OUTPUT LABEL FAULTS): appends to the variable FAULTS one fault named
# LABEL with what a failed compilation said: its error lines (the assertions' words among
# them), the first twelve, or its whole output when it printed no error line. Included by
# the header's checks that run a compiler on a probe.
function(r13_compiler_errors output label faults)
    string(REGEX MATCHALL "[^\n]*error: [^\n]*" said "${output}")
    list(REMOVE_DUPLICATES said)
    list(SUBLIST said 0 12 said)
    if(NOT said)
        set(said "${output}")
    endif()
    list(JOIN said "\n      " said)
    set(${faults} "${${faults}}\n  ${label}:\n      ${said}" PARENT_SCOPE)
endfunction()
