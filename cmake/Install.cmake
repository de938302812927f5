# `cmake --install`: the programs, the bundled resources and sample catalogue, and the desktop
# integration (entry, icons, AppStream metadata, the composition file type), laid out as a
# distribution expects under the prefix. The QML and symbols are compiled into the app.
install(TARGETS corvisto corvisto-catalogue-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CORVISTO_RESOURCES_DESTINATION}
        PATTERN icons EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvisto RENAME symbols-LICENSE)

if(TARGET corvisto-app)
    install(TARGETS corvisto-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
