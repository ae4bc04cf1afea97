# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it (included from the top-level CMakeLists.txt):
#   bin/jvmstep, bin/jvmstep-asm
#   share/man/man1/jvmstep.1.gz, jvmstep-asm.1.gz   (compressed, as Debian does)
#   share/jvmstep/examples/*.jsm, *.img, *.map      (sources, built images and their maps)
#   share/jvmstep/examples/java/*.java, *.img, *.map (Java sources; images where javac was found)
#   share/bash-completion/completions/jvmstep, jvmstep-asm
#   share/vim/vimfiles/syntax/jsm.vim, ftdetect/jsm.vim
# The manual pages get the project's version (@VERSION@ in their title line)
# and are compressed at build time with gzip -n (no name or time stamp), so
# that the same sources give the same package.
include(GNUInstallDirs)

set(JVMSTEP_DIST ${CMAKE_CURRENT_LIST_DIR})
set(JVMSTEP_MAN_PAGES)
foreach(page jvmstep.1 jvmstep-asm.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sed "s/@VERSION@/${PROJECT_VERSION}/" ${JVMSTEP_DIST}/${page} | gzip -9 -n -c > ${compressed}
    DEPENDS ${JVMSTEP_DIST}/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND JVMSTEP_MAN_PAGES ${compressed})
endforeach()
add_custom_target(manpages ALL DEPENDS ${JVMSTEP_MAN_PAGES})

install(TARGETS jvmstep RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET jvmstep-asm)
  install(TARGETS jvmstep-asm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/jvmstep/examples
          FILES_MATCHING PATTERN "*.jsm" PATTERN "*.java")
  # The images the build assembled from them, and their debug maps.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/jvmstep/examples
          FILES_MATCHING PATTERN "*.img" PATTERN "*.map")
endif()
install(FILES ${JVMSTEP_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${JVMSTEP_DIST}/bash-completion/jvmstep ${JVMSTEP_DIST}/bash-completion/jvmstep-asm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${JVMSTEP_DIST}/vim/syntax/jsm.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/syntax)
install(FILES ${JVMSTEP_DIST}/vim/ftdetect/jsm.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/ftdetect)

# The Debian package: installs under /usr; its dependencies (the ncurses
# runtime and the C++ runtime) are read from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jvmstep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "jvmstep developers <jvmstep@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "step through JVM bytecode one instruction at a time")
# CPack puts the summary first and indents each line of this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "jvmstep loads a 15000-byte memory image and, on each Enter, runs the JVM\n"
    "instruction at the program counter and redraws an 80x25 colour text screen:\n"
    "the instruction, what it did, the registers, the top of the operand stack\n"
    "and a memory window. jvmstep-asm assembles programs into images, prints\n"
    "the source of an image, and translates static methods of javac class files.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion, man-db")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "vim, default-jdk")
set(CPACK_STRIP_FILES ON)
include(CPack)
