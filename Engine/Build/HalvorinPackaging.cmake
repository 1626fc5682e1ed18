# Installing the application, and its Debian package.
#
# cmake --install gives bin/halvorin and bin/halvorin-devservice, Config/ and Content/ under share/halvorin/ (where
# the installed program looks for them, relative to its own folder), the desktop entry that also takes tarvonel://
# links, and the icon. The build targets keep their names (Halvorin, DevService); only the installed files are
# renamed, which needs install(PROGRAMS).

set(HALVORIN_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/Programs/Halvorin/Resources")

install(PROGRAMS "$<TARGET_FILE:Halvorin>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME halvorin COMPONENT Application)
install(PROGRAMS "$<TARGET_FILE:DevService>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME halvorin-devservice COMPONENT Application)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Config" "${PROJECT_SOURCE_DIR}/Content" DESTINATION "${HALVORIN_INSTALL_DATADIR}" COMPONENT Application)
install(FILES "${HALVORIN_RESOURCES_DIR}/halvorin.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT Application)
install(FILES "${HALVORIN_RESOURCES_DIR}/halvorin.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT Application)

# --strip (and CPack's stripping) only reach install(TARGETS) files, so the renamed programs are stripped here.
if(CMAKE_STRIP)
	install(CODE "
		if(CMAKE_INSTALL_DO_STRIP)
			foreach(Program halvorin halvorin-devservice)
				execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${Program}\" RESULT_VARIABLE Result)
				if(NOT Result EQUAL 0)
					message(FATAL_ERROR \"Stripping \${Program} failed (\${Result})\")
				endif()
			endforeach()
		endif()" COMPONENT Application)
endif()

# The shipped desktop entry is checked as desktop environments will read it.
find_program(HALVORIN_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(HALVORIN_DESKTOP_FILE_VALIDATE)
	add_test(NAME DesktopEntryFile COMMAND "${HALVORIN_DESKTOP_FILE_VALIDATE}" "${HALVORIN_RESOURCES_DIR}/halvorin.desktop")
else()
	message(STATUS "desktop-file-validate not found: the desktop entry check is left out (run Scripts/setup.sh)")
endif()

set(CPACK_PACKAGE_NAME halvorin)
set(CPACK_PACKAGE_VENDOR "Halvorin developers")
set(CPACK_PACKAGE_CONTACT "Halvorin developers <halvorin@example.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interior design on a floor plan with a lit 3D view")
set(CPACK_PACKAGE_DESCRIPTION "Halvorin draws walls, doors, windows, stairs and measuring lines on a top-down plan and shows the same design as a lit 3D scene, furnished with GLB models from an online catalog or local files. The package also holds halvorin-devservice, a local web service that speaks the application's service API for offline use.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The dependencies are the Debian packages of the shared libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Open and save dialogs, and opening links in the browser, go through these when they are there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity, xdg-utils")
include(CPack)
