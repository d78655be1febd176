# Helpers shared by the module folders.
#
# Sources are collected by glob so that a new type is one new header/source
# pair and nothing else; CONFIGURE_DEPENDS re-globs on every build.

# tavrin_collect_sources(<out-var> <dir>): every .cpp/.h under <dir>, without tests/.
function(tavrin_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.h)
  list(FILTER found EXCLUDE REGEX "/tests/")
  list(FILTER found EXCLUDE REGEX "/fuzz/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tavrin_include_subsystems(<target> <dir>): the module folder and each of its
# subsystem folders on the include path, so a type's header is included by its
# own name ("Track.h") wherever it lives.
function(tavrin_include_subsystems target dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
  set(dirs ${dir})
  foreach(c ${children})
    get_filename_component(n ${c} NAME)
    if(IS_DIRECTORY ${c} AND NOT n STREQUAL "tests" AND NOT n STREQUAL "fuzz")
      list(APPEND dirs ${c})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${dirs})
endfunction()

set(TAVRIN_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)
set(TAVRIN_QML_TEST_MAIN ${CMAKE_CURRENT_LIST_DIR}/qml-test-main.cpp.in)
# Support every test runner shares (QmlWarnings.h).
set(TAVRIN_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/test-support)

# Every test binary links the whole static library; with its debug info each
# weighs about 250 MB, and two hundred of them fill a build machine's disk.
option(TAVRIN_TEST_DEBUG_INFO "Keep debug info in linked test and benchmark binaries" OFF)
function(tavrin_trim_test_binary target)
  if(NOT TAVRIN_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE LINKER:--strip-debug)
  endif()
endfunction()

# tavrin_add_tests(DIR <tests-dir> LIBS <libs...>): one QtTest executable per
# tst_*.cpp below <tests-dir>. Files named tst_<name>_*.cpp beside it that are
# not tests themselves are not expected: helpers go into <tests-dir>/support/.
function(tavrin_add_tests)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  if(NOT TAVRIN_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${T_DIR}/tst_*.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${T_DIR}/support/*.cpp ${T_DIR}/support/*.h)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${support})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
    tavrin_trim_test_binary(${name})
    target_include_directories(${name} PRIVATE ${T_DIR}/support ${TAVRIN_TEST_SUPPORT_DIR})
    target_compile_definitions(${name} PRIVATE
      TAVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TAVRIN_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
      TAVRIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    # Checked bounds and comparators in the code the tests compile.
    target_compile_definitions(${name} PRIVATE _GLIBCXX_ASSERTIONS)
    add_test(NAME ${name} COMMAND ${TAVRIN_TEST_RUNNER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# tavrin_add_qml_tests(NAME <name> DIR <qml-dir> LIBS <libs...> [IMPORT <path>]):
# one Qt Quick Test runner over every tst_*.qml in <qml-dir>. The runner links
# the static TavrinUI module (LIBS must bring TavrinUIplugin) and finds it under
# the resource root; SETUP names a file with a main of its own instead.
function(tavrin_add_qml_tests)
  cmake_parse_arguments(T "" "NAME;DIR;SETUP" "LIBS;IMPORTS" ${ARGN})
  if(NOT TAVRIN_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE qmltests CONFIGURE_DEPENDS ${T_DIR}/tst_*.qml)
  if(NOT qmltests)
    return()
  endif()
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_main.cpp)
  if(T_SETUP)
    # Read at configure time: an edit of the setup configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T_SETUP})
    file(READ ${T_SETUP} body)
  else()
    file(READ ${TAVRIN_QML_TEST_MAIN} body)
    string(REPLACE "@NAME@" "${T_NAME}" body "${body}")
  endif()
  file(CONFIGURE OUTPUT ${main} CONTENT "${body}")
  add_executable(${T_NAME} ${main})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::QuickTest Qt6::Qml Qt6::Quick Qt6::Test)
  tavrin_trim_test_binary(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${TAVRIN_TEST_SUPPORT_DIR})
  # A setup of its own may share the module's C++ test support.
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  endif()
  set(importargs)
  foreach(imp ${T_IMPORTS})
    list(APPEND importargs -import ${imp})
  endforeach()
  add_test(NAME ${T_NAME} COMMAND ${TAVRIN_TEST_RUNNER} $<TARGET_FILE:${T_NAME}>
    -input ${T_DIR} ${importargs})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()
