# Application icon, desktop integration, install layout and the Debian package.
set(ZANDREL_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZANDREL_ICON_SIZES 16 32 48 64 128 256)

# The window icon. The resource goes into the executable rather than the static core library,
# where the linker would drop its unreferenced registration code.
set_target_properties(Zandrel PROPERTIES AUTORCC ON)
target_sources(Zandrel PRIVATE ${ZANDREL_PACKAGING_DIR}/icons.qrc)

if(WIN32)
    # The icon Explorer shows for Zandrel.exe; windres looks for it through the include path.
    set(zandrel_rc ${ZANDREL_PACKAGING_DIR}/zandrel.rc)
    set_source_files_properties(${zandrel_rc} PROPERTIES
        INCLUDE_DIRECTORIES ${ZANDREL_PACKAGING_DIR})
    target_sources(Zandrel PRIVATE ${zandrel_rc})
endif()

if(UNIX AND NOT APPLE)
    foreach(size IN LISTS ZANDREL_ICON_SIZES)
        install(FILES ${ZANDREL_PACKAGING_DIR}/icons/hicolor/${size}x${size}/apps/zandrel.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${ZANDREL_PACKAGING_DIR}/icons/zandrel.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${ZANDREL_PACKAGING_DIR}/zandrel.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    # man zandrel: written from the program's own --help at build time, compressed as Debian
    # keeps its pages.
    set(zandrel_man ${CMAKE_CURRENT_BINARY_DIR}/zandrel.1)
    add_custom_command(OUTPUT ${zandrel_man}.gz
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:Zandrel> -DVERSION=${PROJECT_VERSION}
                -DOUTPUT=${zandrel_man} -P ${ZANDREL_PACKAGING_DIR}/manpage.cmake
        COMMAND gzip -9nf ${zandrel_man}
        DEPENDS Zandrel ${ZANDREL_PACKAGING_DIR}/manpage.cmake
        COMMENT "Writing the man page from Zandrel --help")
    add_custom_target(zandrel_manpage ALL DEPENDS ${zandrel_man}.gz)
    install(FILES ${zandrel_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VENDOR "Zandrel developers")
set(CPACK_PACKAGE_CONTACT "Zandrel developers <dev@zandrel.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gatehouse desk: visitor access control with webcam photos")
# Lines of the long description stay under 80 columns, as Debian's tools expect.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Portaria eletrônica para prédios e condomínios: o operador entra com o"
    "seu login, registra visitantes com foto da webcam, placa e modelo do"
    "veículo e consulta os registros de entrada e saída, guardados num"
    "servidor PostgreSQL. Inclui o Lumiq, que mostra a imagem da webcam para"
    "testar a câmera."
    "."
    "Gatehouse desk program for buildings and condominiums: operators log in,"
    "register visitors with a webcam photo and vehicle data, and browse the"
    "entry records kept in a PostgreSQL server. Lumiq, a small webcam preview"
    "tool, is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME zandrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zandrel developers <dev@zandrel.invalid>")
# dpkg-shlibdeps derives the libraries from the binaries; the database driver is a Qt plug-in
# and the emoji font is data, so neither shows up there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-psql, fonts-noto-color-emoji")
# A desk against the building's server needs no local server, so PostgreSQL's server programs
# are recommended rather than required; "Configuração Inicial" names the package when they are
# missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql")

include(CPack)
