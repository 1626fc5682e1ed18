# Build rules shared by every engine module, plugin, program and test suite.

# An engine module: headers under Public/ at the engine's include paths, sources under Private/.
function(halvorin_module Name)
	cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
	set(Dir "${CMAKE_CURRENT_SOURCE_DIR}")
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${Dir}/Private/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${Dir}/Public/*.h")
	add_library(${Name} STATIC ${Sources} ${Headers})
	target_include_directories(${Name} PUBLIC "${Dir}/Public" PRIVATE "${Dir}/Private")
	target_link_libraries(${Name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# A GoogleTest suite: every .cpp in the folder, registered with CTest under the suite's name.
function(halvorin_test_suite Name)
	cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
	add_executable(${Name}Tests ${Sources})
	target_link_libraries(${Name}Tests PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
	add_test(NAME ${Name} COMMAND ${Name}Tests)
	set_tests_properties(${Name} PROPERTIES ENVIRONMENT "HALVORIN_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()
