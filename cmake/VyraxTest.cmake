# vyrax_gtest(NAME SOURCES... LIBS ...): a GoogleTest program registered with CTest.
function(vyrax_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vyrax_teste_suporte GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# vyrax_qtest(NAME SOURCES... LIBS ...): a QtTest program on the offscreen platform.
function(vyrax_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vyrax_teste_suporte Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds every subfolder of the current folder that holds a CMakeLists.txt, so
# a new test or benchmark folder needs no edit here.
function(vyrax_subpastas)
  file(GLOB pastas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT pastas)
  foreach(pasta IN LISTS pastas)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/CMakeLists.txt)
      add_subdirectory(${pasta})
    endif()
  endforeach()
endfunction()

# vyrax_telas(NAME): runs the QtTest program NAME (already made with
# vyrax_qtest) on three offscreen screens: 1366×768, 1920×1080, and
# 1366×768 of logical pixels at a device pixel ratio of 2.
function(vyrax_telas name)
  set(telas ${PROJECT_SOURCE_DIR}/tests/programa/telas)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${telas}/tela-1366x768.json")
  add_test(NAME ${name}_1920x1080 COMMAND ${name})
  set_tests_properties(${name}_1920x1080 PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${telas}/tela-1920x1080.json")
  add_test(NAME ${name}_dpr2 COMMAND ${name})
  set_tests_properties(${name}_dpr2 PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${telas}/tela-2732x1536.json;QT_SCALE_FACTOR=2")
endfunction()
