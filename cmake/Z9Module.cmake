# z9_module(NAME [DEPS lib...]) — one static library per subsystem folder, built from every .cpp in
# it. A folder without sources yet becomes an interface library, so dependants link all the same.
function(z9_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(z9_${name} STATIC ${srcs})
    target_include_directories(z9_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(z9_${name} PUBLIC ${M_DEPS})
  else()
    add_library(z9_${name} INTERFACE)
    target_include_directories(z9_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(z9_${name} INTERFACE ${M_DEPS})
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
