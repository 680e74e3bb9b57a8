# Module dependencies come from one table, cmake/module_deps.txt (see there); the boundary test
# checks it against the sources. Z9_MODULES: every folder with a line in it.
set(Z9_MODULE_TABLE ${CMAKE_CURRENT_LIST_DIR}/module_deps.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${Z9_MODULE_TABLE})
file(STRINGS ${Z9_MODULE_TABLE} _z9_lines REGEX "^[a-z0-9_/]+:")
set(Z9_MODULES)
foreach(_line IN LISTS _z9_lines)
  string(REGEX MATCH "^[^:]*" _folder "${_line}")
  list(APPEND Z9_MODULES ${_folder})
endforeach()

# z9_deps(FOLDER OUT) — the libraries src/FOLDER links: the modules of its line as z9_<name>, the
# Qt libraries as written.
function(z9_deps folder out)
  file(STRINGS ${Z9_MODULE_TABLE} line REGEX "^${folder}:")
  if(NOT line)
    message(FATAL_ERROR "src/${folder} has no line in ${Z9_MODULE_TABLE}")
  endif()
  string(REGEX MATCH "^[^:]*:(.*)$" line "${line}")
  separate_arguments(items UNIX_COMMAND "${CMAKE_MATCH_1}")
  set(libs)
  foreach(item IN LISTS items)
    if(item IN_LIST Z9_MODULES)
      list(APPEND libs z9_${item})
    else()
      list(APPEND libs ${item})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# z9_module(NAME [DEPS lib...]) — one static library per subsystem folder, built from every .cpp in
# it, linking the modules of its line in the table; DEPS adds other libraries (threads, zlib…).
# A folder without sources yet becomes an interface library, so dependants link all the same.
function(z9_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  foreach(dep IN LISTS M_DEPS)
    if(dep MATCHES "^z9_")
      message(FATAL_ERROR "z9_module(${name}): ${dep} belongs in ${Z9_MODULE_TABLE}, not in DEPS")
    endif()
  endforeach()
  z9_deps(${name} modules)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(z9_${name} STATIC ${srcs})
    target_include_directories(z9_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(z9_${name} PUBLIC ${modules} ${M_DEPS})
  else()
    add_library(z9_${name} INTERFACE)
    target_include_directories(z9_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(z9_${name} INTERFACE ${modules} ${M_DEPS})
  endif()
endfunction()

# z9_add_tests(NAME [LIBS lib...]) — every .cpp of the calling tests folder becomes one GoogleTest
# binary test_NAME, registered with CTest.
function(z9_add_tests name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    Z9_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/fixtures"
    Z9_SHARE_DIR="${PROJECT_SOURCE_DIR}/share"
    Z9_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
