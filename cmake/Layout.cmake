# Where the programs find their bundled resources: the same path relative to the program in the
# build tree and in an installed prefix, so no path of the build tree is compiled in.
include(GNUInstallDirs)

set(CORVISTO_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/corvisto)
set(CORVISTO_RESOURCES_DESTINATION ${CORVISTO_DATA_DESTINATION}/resources)
file(RELATIVE_PATH CORVISTO_RESOURCES_FROM_PROGRAM
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CORVISTO_RESOURCES_DESTINATION})

# The build tree's programs (bin/, tests/) sit one level below the build folder, as the installed
# ones sit below the prefix; the resources are linked in where an installed copy would have them.
set(corvisto_build_resources ${CMAKE_BINARY_DIR}/bin/${CORVISTO_RESOURCES_FROM_PROGRAM})
cmake_path(NORMAL_PATH corvisto_build_resources)
cmake_path(GET corvisto_build_resources PARENT_PATH corvisto_build_resources_parent)
file(MAKE_DIRECTORY ${corvisto_build_resources_parent})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/resources ${corvisto_build_resources} SYMBOLIC)
