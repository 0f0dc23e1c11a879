# What a Windows user downloads: one ZIP per architecture holding the folder Varnel/ as it
# is installed under a plug-in root: the module (Varnel.cdl64 or Varnel.cdl), res/ and the
# manual Varnel.pdf, which the native build prints (R13_MANUAL_PDF names it). res/ gets the
# banner at twice its size too, banner@2x.tif, which the native build draws into its staged
# res/ (R13_BANNER_TWICE names it). scripts/package-windows.sh makes both archives.
set(R13_MANUAL_PDF "" CACHE FILEPATH "Varnel.pdf as the native build printed it")
set(R13_BANNER_TWICE "" CACHE FILEPATH "banner@2x.tif as the native build drew it")

install(TARGETS Varnel LIBRARY DESTINATION Varnel RUNTIME DESTINATION Varnel)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/plugins/Varnel/res DESTINATION Varnel)
if(R13_MANUAL_PDF)
    install(FILES ${R13_MANUAL_PDF} DESTINATION Varnel)
endif()
if(R13_BANNER_TWICE)
    install(FILES ${R13_BANNER_TWICE} DESTINATION Varnel/res)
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
