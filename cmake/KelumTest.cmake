# kelum_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [GUI])
# Builds one Qt Test executable and registers it with CTest. Every test gets a
# private XDG_CONFIG_HOME and XDG_DATA_HOME so that user settings and the
# per-user data folder never leak between runs or between parallel tests; GUI
# tests run on a private Xvfb server each (cmake/gui-test.sh; required), or
# on the platform QT_QPA_PLATFORM names. Pictures a test leaves go
# to build/artifacts (KELUM_ARTIFACT_DIR).
function(kelum_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(src ${src} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY KELUM_TEST_SOURCES ${src})
  endforeach()
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  # Helpers shared by the suites of every folder (tests/*.h).
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Screenshots and contact sheets that tests leave for people to look at.
  target_compile_definitions(${T_NAME} PRIVATE KELUM_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
  if(T_GUI)
    add_test(NAME ${T_NAME} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/gui-test.sh $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set(env "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg-${T_NAME}"
          "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/xdg-data-${T_NAME}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}"
                       LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
