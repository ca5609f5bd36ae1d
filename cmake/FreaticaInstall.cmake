# Install layout and the Debian package.
#
#   <prefix>/lib/freatica/        the program and every file it reads beside itself
#   <prefix>/bin/freatica         a link to the program
#   <prefix>/share/...            desktop entry, icons, AppStream metainfo, file type, documentation
#
# Nothing below the prefix is written at run time: the user's databases and logs go to the XDG folders.

set(FREATICA_INSTALL_DIR lib/freatica)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(freatica_desktop_dir ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS Freatica RUNTIME DESTINATION ${FREATICA_INSTALL_DIR})
# The command-line tool for scripted reports and exports; beside the program it reads the program's
# language file when its build's resources are not there.
install(TARGETS freatica-dbtool RUNTIME DESTINATION ${FREATICA_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/freatica-dbtool
    DESTINATION share/bash-completion/completions)
install(FILES
        ${FREATICA_BIN_DIR}/Freatica_Languages.txt
        ${FREATICA_BIN_DIR}/Nederland_RD_freatica.txt
        ${FREATICA_BIN_DIR}/Rivieren_RD_freatica.txt
        ${FREATICA_BIN_DIR}/Schaalstok_RD_freatica.txt
        ${FREATICA_BIN_DIR}/Disclaimer_nl.txt
        ${FREATICA_BIN_DIR}/Disclaimer_uk.txt
        "${FREATICA_BIN_DIR}/Substance list Freatica.pdf"
    DESTINATION ${FREATICA_INSTALL_DIR})
install(FILES ${FREATICA_BIN_DIR}/Database/Freatica_4.3.2_template.fdb DESTINATION ${FREATICA_INSTALL_DIR}/Database)
install(DIRECTORY ${FREATICA_BIN_DIR}/Database/Reference DESTINATION ${FREATICA_INSTALL_DIR}/Database)
install(FILES ${FREATICA_BIN_DIR}/Updates/Update_5_6.sql DESTINATION ${FREATICA_INSTALL_DIR}/Updates)
install(DIRECTORY ${FREATICA_BIN_DIR}/Help DESTINATION ${FREATICA_INSTALL_DIR})

# The client folder links to the system's Firebird client, which finds the engine where the system put it;
# the command link is relative, so the tree can be moved as a whole.
install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${root}/${FREATICA_INSTALL_DIR}/Bin\" \"\${root}/bin\")
    set(client \"${FREATICA_FBCLIENT_LIBRARY}\")
    # Below /usr the link stays inside /usr, so it is relative there (Debian policy).
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" AND client MATCHES \"^/usr/\")
        file(RELATIVE_PATH client \"/usr/${FREATICA_INSTALL_DIR}/Bin\" \"\${client}\")
    endif()
    file(CREATE_LINK \"\${client}\" \"\${root}/${FREATICA_INSTALL_DIR}/Bin/libfbclient.so\" SYMBOLIC)
    file(CREATE_LINK \"../${FREATICA_INSTALL_DIR}/Freatica\" \"\${root}/bin/freatica\" SYMBOLIC)
    file(CREATE_LINK \"../${FREATICA_INSTALL_DIR}/freatica-dbtool\" \"\${root}/bin/freatica-dbtool\" SYMBOLIC)
    message(STATUS \"Installing: \${root}/bin/freatica\")")

# Icons in the sizes desktops look for, drawn from the one SVG at build time.
set(freatica_icon_sizes 16 24 32 48 64 128 256)
find_program(FREATICA_RSVG_CONVERT rsvg-convert REQUIRED)
set(freatica_icon_outputs)
foreach(size IN LISTS freatica_icon_sizes)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/freatica.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${FREATICA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${freatica_desktop_dir}/freatica.svg
        DEPENDS ${freatica_desktop_dir}/freatica.svg
        COMMENT "Drawing the ${size}x${size} icon"
        VERBATIM)
    list(APPEND freatica_icon_outputs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the package's documentation, compressed as Debian wants them.
set(freatica_man ${CMAKE_BINARY_DIR}/doc/freatica.1.gz)
set(freatica_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${freatica_man} ${freatica_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9n < '${freatica_desktop_dir}/freatica.1' > '${freatica_man}'"
    COMMAND sh -c "gzip -9n < '${freatica_desktop_dir}/changelog' > '${freatica_changelog}'"
    DEPENDS ${freatica_desktop_dir}/freatica.1 ${freatica_desktop_dir}/changelog
    COMMENT "Compressing the manual page and the change log"
    VERBATIM)
add_custom_target(freatica_desktop ALL DEPENDS ${freatica_icon_outputs} ${freatica_man} ${freatica_changelog})

install(FILES ${freatica_desktop_dir}/freatica.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${freatica_desktop_dir}/freatica.desktop DESTINATION share/applications)
install(FILES ${freatica_desktop_dir}/nl.orvalis.freatica.metainfo.xml DESTINATION share/metainfo)
install(FILES ${freatica_desktop_dir}/freatica-mime.xml DESTINATION share/mime/packages RENAME freatica.xml)
install(FILES ${freatica_man} DESTINATION share/man/man1)
install(FILES ${freatica_changelog} ${freatica_desktop_dir}/copyright DESTINATION share/doc/freatica)

# Debian package: cpack -G DEB in the build folder, or scripts/package-deb.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME freatica)
set(CPACK_PACKAGE_VENDOR Orvalis)
set(CPACK_PACKAGE_CONTACT "Orvalis <freatica@orvalis.nl>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "explore substance measurements in Dutch groundwater")
set(CPACK_PACKAGE_DESCRIPTION
    "Freatica shows measurements of plant-protection and biocide substances in\n\
groundwater monitoring wells in the Netherlands on a map, with statistics and\n\
chart windows, a workbook export and the registration report for authorisation\n\
assessments. It works on embedded Firebird database files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The client library is loaded at run time, so the library scan does not see it; the embedded engine
# is the plugin of the server package. The toolkit's own translations give its standard dialogs and
# buttons the program's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfbclient2, firebird3.0-server-core, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
