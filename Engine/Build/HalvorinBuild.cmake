# Build rules shared by every engine module, plugin, program and test suite.

# With HALVORIN_SHARED_MODULES every module is a shared library, loaded whole, so that each of the many test programs
# no longer carries its own copy of the engine and the game module (with the sanitizers, most of a gigabyte each).
# Otherwise modules are static and the reflected ones link whole, as the installed programs want them.
if(HALVORIN_SHARED_MODULES)
	set(HALVORIN_MODULE_KIND SHARED)
else()
	set(HALVORIN_MODULE_KIND STATIC)
endif()

# What every test's process needs in its environment. With the sanitizers, LeakSanitizer's exit scan must not walk
# the dynamic TLS records it keeps of __tls_get_addr: once the OpenGL driver (loaded and unloaded at run time) has
# used them, the scan reads a stale record and crashes.
set(HALVORIN_TEST_ENVIRONMENT "")
if(HALVORIN_SANITIZE)
	set(HALVORIN_TEST_ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0;")
endif()

# Links a reflected module's library so that all of it ends up in the program: whole, when it is an archive.
function(halvorin_link_whole Name)
	if(HALVORIN_SHARED_MODULES)
		target_link_libraries(${Name} INTERFACE ${Name}Library)
	else()
		target_link_libraries(${Name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${Name}Library>")
	endif()
endfunction()

# An engine module: headers under Public/ at the engine's include paths, sources under Private/. STATIC keeps it
# an archive whatever HALVORIN_SHARED_MODULES says: for a module that carries a static library such as GoogleTest,
# which must exist once per program.
function(halvorin_module Name)
	cmake_parse_arguments(ARG "STATIC" "" "DEPS;PRIVATE_DEPS" ${ARGN})
	set(Dir "${CMAKE_CURRENT_SOURCE_DIR}")
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${Dir}/Private/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${Dir}/Public/*.h")
	set(Kind ${HALVORIN_MODULE_KIND})
	if(ARG_STATIC)
		set(Kind STATIC)
	endif()
	add_library(${Name} ${Kind} ${Sources} ${Headers})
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
	set_tests_properties(${Name} PROPERTIES ENVIRONMENT "${HALVORIN_TEST_ENVIRONMENT}HALVORIN_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# Reflection: the header tool turns each header's UCLASS/USTRUCT/UENUM markup into Name.generated.h and a part
# of the module's one generated source. Each header is its own build step, so only edited headers are re-read.
set(HALVORIN_HEADER_TOOL_DIR "${CMAKE_CURRENT_LIST_DIR}/../HeaderTool")
file(GLOB HALVORIN_HEADER_TOOL_SOURCES CONFIGURE_DEPENDS "${HALVORIN_HEADER_TOOL_DIR}/*.py")

function(halvorin_generate_reflection Target ModuleName Root)
	set(OutDir "${CMAKE_CURRENT_BINARY_DIR}/Generated")
	set(Generated "")
	set(Includes "")
	set(BaseNames "")
	foreach(Header ${ARGN})
		get_filename_component(Base "${Header}" NAME_WE)
		if(Base IN_LIST BaseNames)
			message(FATAL_ERROR "${Header}: ${ModuleName} has two headers called ${Base}.h; their generated headers would collide")
		endif()
		list(APPEND BaseNames "${Base}")
		add_custom_command(
			OUTPUT "${OutDir}/${Base}.generated.h" "${OutDir}/${Base}.gen.inl"
			COMMAND "${Python3_EXECUTABLE}" "${HALVORIN_HEADER_TOOL_DIR}/HeaderTool.py" --module "${ModuleName}" --root "${Root}" --output-dir "${OutDir}" "${Header}"
			DEPENDS "${Header}" ${HALVORIN_HEADER_TOOL_SOURCES}
			COMMENT "Reflecting ${Base}.h"
			VERBATIM)
		list(APPEND Generated "${OutDir}/${Base}.generated.h" "${OutDir}/${Base}.gen.inl")
		string(APPEND Includes "#include \"${OutDir}/${Base}.gen.inl\"\n")
	endforeach()
	set(GeneratedSource "${OutDir}/${ModuleName}.gen.cpp")
	file(CONFIGURE OUTPUT "${GeneratedSource}"
		CONTENT "// Generated: the reflection registrations of ${ModuleName}. Do not edit.\n#include \"UObject/GeneratedCppIncludes.h\"\n\n${Includes}")
	target_sources(${Target} PRIVATE ${Generated} "${GeneratedSource}")
	target_include_directories(${Target} PUBLIC "${OutDir}")
endfunction()

# A module whose headers declare reflected types. It links whole, so that every registration runs even in a
# program that never names the class (LoadClass by path must still find it).
function(halvorin_reflected_module Name)
	cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
	set(Dir "${CMAKE_CURRENT_SOURCE_DIR}")
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${Dir}/Private/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${Dir}/Public/*.h" "${Dir}/Private/*.h")
	add_library(${Name}Library ${HALVORIN_MODULE_KIND} ${Sources} ${Headers})
	target_include_directories(${Name}Library PUBLIC "${Dir}/Public" PRIVATE "${Dir}/Private")
	target_link_libraries(${Name}Library PUBLIC CoreUObject ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
	halvorin_generate_reflection(${Name}Library ${Name} "${Dir}" ${Headers})
	add_library(${Name} INTERFACE)
	halvorin_link_whole(${Name})
endfunction()

# A GoogleTest suite that declares reflected types in its own headers.
function(halvorin_reflected_test_suite Name)
	cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
	set(Dir "${CMAKE_CURRENT_SOURCE_DIR}")
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${Dir}/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${Dir}/*.h")
	add_executable(${Name}Tests ${Sources} ${Headers})
	target_include_directories(${Name}Tests PRIVATE "${Dir}")
	target_link_libraries(${Name}Tests PRIVATE CoreUObject ${ARG_LIBS} GTest::gtest GTest::gmock)
	halvorin_generate_reflection(${Name}Tests ${Name}Tests "${Dir}" ${Headers})
	add_test(NAME ${Name} COMMAND ${Name}Tests)
	set_tests_properties(${Name} PROPERTIES ENVIRONMENT "${HALVORIN_TEST_ENVIRONMENT}HALVORIN_TEST_SOURCE_DIR=${Dir}")
endfunction()

# The game module: its folders hold headers and sources side by side (Core/, Actors/, GUI/...), included from the
# module root ("Core/HVGameInstance.h"). Engine targets that do not exist yet are skipped, so the module links
# against whatever the engine layer offers.
# The target is named apart from the module (MODULE), since the executable carries the module's name.
function(halvorin_game_module Name)
	cmake_parse_arguments(ARG "" "MODULE" "DEPS" ${ARGN})
	set(Dir "${CMAKE_CURRENT_SOURCE_DIR}")
	file(GLOB_RECURSE Sources CONFIGURE_DEPENDS "${Dir}/*.cpp")
	file(GLOB_RECURSE Headers CONFIGURE_DEPENDS "${Dir}/*.h")
	set(Deps "")
	foreach(Dep ${ARG_DEPS})
		if(TARGET ${Dep})
			list(APPEND Deps ${Dep})
		endif()
	endforeach()
	add_library(${Name}Library ${HALVORIN_MODULE_KIND} ${Sources} ${Headers})
	target_include_directories(${Name}Library PUBLIC "${Dir}")
	target_link_libraries(${Name}Library PUBLIC CoreUObject ${Deps})
	halvorin_generate_reflection(${Name}Library ${ARG_MODULE} "${Dir}" ${Headers})
	add_library(${Name} INTERFACE)
	halvorin_link_whole(${Name})
endfunction()

# A libFuzzer test: the clang project in SourceDir builds TARGET and SEEDER; the test fuzzes TARGET for SECONDS from
# the corpus SEEDER writes. Left out (with a message) when clang is not installed.
set(HALVORIN_RUN_FUZZ "${CMAKE_CURRENT_LIST_DIR}/RunFuzz.cmake")
function(halvorin_fuzz_test Name)
	cmake_parse_arguments(ARG "" "SOURCE_DIR;TARGET;SEEDER;SECONDS;WHAT" "" ${ARGN})
	find_program(HALVORIN_FUZZ_CLANG clang)
	find_program(HALVORIN_FUZZ_CLANGXX clang++)
	if(NOT HALVORIN_FUZZ_CLANG OR NOT HALVORIN_FUZZ_CLANGXX)
		message(STATUS "clang not found: the fuzz test ${Name} is left out (run Scripts/setup.sh)")
		return()
	endif()
	add_test(NAME ${Name}
		COMMAND "${CMAKE_COMMAND}"
			"-DFUZZ_SOURCE_DIR=${ARG_SOURCE_DIR}"
			"-DFUZZ_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}/${Name}"
			"-DFUZZ_C_COMPILER=${HALVORIN_FUZZ_CLANG}"
			"-DFUZZ_CXX_COMPILER=${HALVORIN_FUZZ_CLANGXX}"
			"-DFUZZ_GENERATOR=${CMAKE_GENERATOR}"
			"-DFUZZ_SECONDS=${ARG_SECONDS}"
			"-DFUZZ_TARGET=${ARG_TARGET}"
			"-DFUZZ_SEEDER=${ARG_SEEDER}"
			"-DFUZZ_WHAT=${ARG_WHAT}"
			-P "${HALVORIN_RUN_FUZZ}")
	set_tests_properties(${Name} PROPERTIES TIMEOUT 1200 LABELS fuzz)
endfunction()
