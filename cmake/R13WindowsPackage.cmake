# What a Windows user downloads: one ZIP per architecture holding the folder Varnel/ as it
# is installed under a plug-in root: the module (Varnel.cdl64 or Varnel.cdl), res/ and the
# manual Varnel.pdf, which the native build prints (R13_MANUAL_PDF names it).
# scripts/package-windows.sh makes both.
set(R13_MANUAL_PDF "" CACHE FILEPATH "Varnel.pdf as the native build printed it")

install(TARGETS Varnel LIBRARY DESTINATION Varnel RUNTIME DESTINATION Varnel)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/plugins/Varnel/res DESTINATION Varnel)
if(R13_MANUAL_PDF)
    install(FILES ${R13_MANUAL_PDF} DESTINATION Varnel)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_PACKAGE_NAME Varnel)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
