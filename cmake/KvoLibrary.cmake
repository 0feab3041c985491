# kvo_folder_library(<name> [QT] [DEPS <targets>...])
# One static library per folder, made of the folder's sources. A folder without sources yet
# makes an interface library, so that the targets above it link all the same.
function(kvo_folder_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
  if(ARG_QT AND sources)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# kvo_add_test(<name> LABELS <labels>... [QT] [SUFFIX <text>] [DEPS <targets>...]
#              SOURCES <files>...)
# A GoogleTest executable with the common test main; every case is registered with CTest,
# its name followed by SUFFIX.
function(kvo_add_test name)
  cmake_parse_arguments(ARG "QT" "SUFFIX" "LABELS;DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE kvo_test_main_qt ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${name} PRIVATE kvo_test_main ${ARG_DEPS})
  endif()
  gtest_discover_tests(${name}
    TEST_SUFFIX "${ARG_SUFFIX}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  # Discovery flattens a list-valued property, so the labels are set once the cases are known.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_file}
       "set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
