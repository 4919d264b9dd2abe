# Installing: the library and its header, the programs with their manual pages
# and lexova's bash completion, the bundled English
# thesaurus with its tables and licence, the system-wide default settings that
# name it, a pkg-config file lexova16.pc and a CMake package Lexova16,
# where Linux users look for them. Included at the end of the top CMakeLists.txt.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(LEXOVA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/lexova16)
set(LEXOVA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Lexova16)

# The header is found in the source tree while building and under include/ once
# installed.
set_target_properties(lexova16 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>;$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")

# The library finds the windowing layer it is built on beside itself.
set_target_properties(lexova16 PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS lexova16 EXPORT Lexova16Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET lexovawin)
  install(TARGETS lexovawin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/include/lexova.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The programs find the library beside them in ../lib, wherever the tree is put.
file(RELATIVE_PATH lexova_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
foreach(program lexova showcs16)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${lexova_bin_to_lib}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The demonstration program's help file goes with the other data; the program adds
# that folder to the help viewer's search.
if(TARGET showcs16 AND EXISTS ${CMAKE_SOURCE_DIR}/demo/showcase.hlp)
  install(FILES ${CMAKE_SOURCE_DIR}/demo/showcase.hlp DESTINATION ${LEXOVA_INSTALL_DATADIR})
endif()

# Data: the tables the compressor uses by default, the help text, WordNet's licence
# and, when the build made it, the English thesaurus.
install(FILES ${CMAKE_SOURCE_DIR}/data/english.prefix ${CMAKE_SOURCE_DIR}/data/english.suffix
              ${CMAKE_SOURCE_DIR}/data/WORDNET-LICENSE
        DESTINATION ${LEXOVA_INSTALL_DATADIR})
foreach(extra lexova-help.txt)
  if(EXISTS ${CMAKE_SOURCE_DIR}/data/${extra})
    install(FILES ${CMAKE_SOURCE_DIR}/data/${extra} DESTINATION ${LEXOVA_INSTALL_DATADIR})
  endif()
endforeach()
if(TARGET english_thesaurus)
  install(FILES ${CMAKE_BINARY_DIR}/bin/english.tth ${CMAKE_BINARY_DIR}/bin/english.tth.meanings
          DESTINATION ${LEXOVA_INSTALL_DATADIR})
  # Its stored index is made for the installed file itself (an index names the file
  # it was made from: device, inode, times), by the lexova of this build.
  install(CODE "execute_process(COMMAND \"$<TARGET_FILE:lexova>\" index
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${LEXOVA_INSTALL_DATADIR}/english.tth\"
                  RESULT_VARIABLE stored)
                if(NOT stored EQUAL 0)
                  message(WARNING \"english.tth: its index is not stored beside it; each process builds it\")
                endif()")
endif()

# The system-wide default settings, in the data folder (no profile beside the
# library: each user's own profile is under $XDG_CONFIG_HOME/lexova, made when
# first written, and user thesauri go to $XDG_DATA_HOME/lexova). Paths in it are
# relative to its own folder, so a tree moved to another prefix still works.
file(WRITE ${CMAKE_BINARY_DIR}/lexova-defaults.ini
     "[Lexova]\nMainThesPath=.\nMainThesFiles=english.tth\nHelpFile=lexova-help.txt\nHelpBtnVisible=1\n")
install(FILES ${CMAKE_BINARY_DIR}/lexova-defaults.ini DESTINATION ${LEXOVA_INSTALL_DATADIR} RENAME lexova.ini)

# Manual pages, made from tools/man/*.1.in with the version (lexova's, with its
# synopsis, and its bash completion by the build: tools/CMakeLists.txt), where man
# and bash-completion look for them.
configure_file(${CMAKE_SOURCE_DIR}/tools/man/showcs16.1.in ${CMAKE_BINARY_DIR}/man/showcs16.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/showcs16.1 ${CMAKE_BINARY_DIR}/man/lexova.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/share/bash-completion/completions/lexova DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Python package lexova as the build assembled it (its modules and the table of
# codes), with a _config.py that names the library, the data and the English
# thesaurus relative to the package's own folder, so a moved tree still works.
# It goes where the machine's python3 (Debian's, /usr/bin/python3, first) looks
# for packages under the install prefix, as that python3 says; under a prefix it
# does not search, lib/python3/dist-packages, for PYTHONPATH to name.
find_program(LEXOVA_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(LEXOVA_PYTHON NAMES python3)
set(lexova_python_dir lib/python3/dist-packages)
if(LEXOVA_PYTHON)
  execute_process(COMMAND ${LEXOVA_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/python_package_dir.py ${CMAKE_INSTALL_PREFIX}
                  OUTPUT_VARIABLE lexova_searched_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE lexova_status)
  if(lexova_status EQUAL 0 AND lexova_searched_dir)
    set(lexova_python_dir ${lexova_searched_dir})
  endif()
endif()
set(LEXOVA_PYTHON_INSTALL_DIR ${lexova_python_dir} CACHE STRING
    "Where the Python package lexova goes, under the prefix (where the target python3 looks for packages)")
install(DIRECTORY ${CMAKE_BINARY_DIR}/python/lexova DESTINATION ${LEXOVA_PYTHON_INSTALL_DIR}
        FILES_MATCHING PATTERN "*.py" PATTERN "_config.py" EXCLUDE PATTERN "__pycache__" EXCLUDE)
set(lexova_python_package /${LEXOVA_PYTHON_INSTALL_DIR}/lexova)
file(RELATIVE_PATH LEXOVA_PYTHON_LIBRARY ${lexova_python_package} /${CMAKE_INSTALL_LIBDIR})
string(APPEND LEXOVA_PYTHON_LIBRARY "/$<TARGET_FILE_NAME:lexova16>")
file(RELATIVE_PATH LEXOVA_PYTHON_DATA_DIR ${lexova_python_package} /${LEXOVA_INSTALL_DATADIR})
set(LEXOVA_PYTHON_THESAURUS ${LEXOVA_PYTHON_DATA_DIR}/english.tth)
configure_file(${CMAKE_SOURCE_DIR}/python/config.py.in ${CMAKE_BINARY_DIR}/install/config.py.in @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install/_config.py INPUT ${CMAKE_BINARY_DIR}/install/config.py.in)
install(FILES ${CMAKE_BINARY_DIR}/install/_config.py DESTINATION ${LEXOVA_PYTHON_INSTALL_DIR}/lexova)

# pkg-config: relocatable, the prefix taken from where the .pc file lies.
file(RELATIVE_PATH lexova_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" lexova_pc_to_prefix "${lexova_pc_to_prefix}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/lexova16.pc.in ${CMAKE_BINARY_DIR}/lexova16.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/lexova16.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# CMake package: find_package(Lexova16) gives the target Lexova16::lexova16 (and
# Lexova::lexova16, its earlier name, for hosts written against it).
install(EXPORT Lexova16Targets NAMESPACE Lexova16:: DESTINATION ${LEXOVA_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/Lexova16Config.cmake.in
  ${CMAKE_BINARY_DIR}/Lexova16Config.cmake INSTALL_DESTINATION ${LEXOVA_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/Lexova16ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/Lexova16Config.cmake ${CMAKE_BINARY_DIR}/Lexova16ConfigVersion.cmake
        DESTINATION ${LEXOVA_INSTALL_CMAKEDIR})

# The installed tree works: a C host built with pkg-config and the README's example
# built with the CMake package run against it, the installed lexova finds the
# installed English thesaurus through its profile, and the soname, the manual
# pages and the bash completion are in place.
if(BUILD_TESTING)
  add_test(NAME installed_tree_c_host
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check_install.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/install-check ${CMAKE_SOURCE_DIR}/tools/hello_host.c
                   ${CMAKE_SOURCE_DIR}/README.md)
  set_tests_properties(installed_tree_c_host PROPERTIES RUN_SERIAL TRUE)
  # The installed Python package finds the installed library by its own setting.
  # Not in a sanitizer build: Python there needs the runtimes preloaded (tests/).
  if(NOT LEXOVA_SANITIZE AND LEXOVA_PYTHON)
    add_test(NAME installed_tree_python
             COMMAND bash ${CMAKE_SOURCE_DIR}/python/tests/check_installed.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_BINARY_DIR}/install-check-python ${LEXOVA_PYTHON_INSTALL_DIR} ${LEXOVA_PYTHON})
    set_tests_properties(installed_tree_python PROPERTIES RUN_SERIAL TRUE
                         ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config")
    # A default install puts the package where that python3 imports it from.
    add_test(NAME installed_python_package_is_found
             COMMAND bash ${CMAKE_SOURCE_DIR}/python/tests/check_default_install.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_BINARY_DIR}/install-check-default ${LEXOVA_PYTHON})
    set_tests_properties(installed_python_package_is_found PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()

# The page of lexova serve, which it reads from share/lexova16/www beside bin/.
install(FILES ${CMAKE_SOURCE_DIR}/tools/serve/index.html ${CMAKE_SOURCE_DIR}/tools/serve/lexova.js
              ${CMAKE_SOURCE_DIR}/tools/serve/lexova.css DESTINATION ${LEXOVA_INSTALL_DATADIR}/www)
