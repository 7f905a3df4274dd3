# add_ondrel_test(NAME <exe> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>] [DATA_DIR <dir>])
#
# One Qt Test executable per library (the test folders mirror app/). Each test
# class in it registers itself with ONDREL_TEST_CLASS (tests/support/TestMain.h);
# ctest gets one entry per class so that failures name the class and the
# classes run in parallel. A test that links a windows library (ondrel_shell or
# ondrel_*_windows) runs under QApplication and may use widgets; a test of
# logic links no widget library and runs under QGuiApplication.
function(add_ondrel_test)
  cmake_parse_arguments(T "" "NAME;DATA_DIR" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set(support ondrel_testsupport)
  foreach(lib ${T_LIBS})
    if(lib MATCHES "_windows$" OR lib STREQUAL "ondrel_shell")
      set(support ondrel_testsupport_windows)
    endif()
  endforeach()
  if(NOT T_DATA_DIR)
    set(T_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  # The string table is compiled in as an object library: link it into every test.
  target_link_libraries(${T_NAME} PRIVATE ${support} ondrel_resources ${T_LIBS} Qt6::Test)
  target_compile_definitions(${T_NAME} PRIVATE ONDREL_TEST_DATA_DIR="${T_DATA_DIR}"
                                               ONDREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(classes "")
  foreach(src ${T_SOURCES})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    file(READ ${src} text)
    string(REGEX MATCHALL "ONDREL_TEST_CLASS\\([A-Za-z0-9_]+\\)" found "${text}")
    foreach(m ${found})
      string(REGEX REPLACE "ONDREL_TEST_CLASS\\(([A-Za-z0-9_]+)\\)" "\\1" cls "${m}")
      list(APPEND classes ${cls})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  endforeach()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  foreach(cls ${classes})
    add_test(NAME ${T_NAME}.${cls} COMMAND ${T_NAME} -class ${cls})
    set_tests_properties(${T_NAME}.${cls} PROPERTIES
      LABELS "${T_LABELS}"
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_FUNCTION_TIMEOUT=120000")
  endforeach()
endfunction()
