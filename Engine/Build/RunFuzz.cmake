# A fuzz test: builds a fuzz project with clang, writes its seed files and fuzzes its target for a bounded time.
# Any crash, sanitizer report, leak, time-out or memory blow-up fails the test; the input that caused it is kept in the build folder as crash-*, leak-*, timeout-* or oom-*.
#
# Arguments: FUZZ_SOURCE_DIR, FUZZ_BINARY_DIR, FUZZ_C_COMPILER, FUZZ_CXX_COMPILER, FUZZ_GENERATOR, FUZZ_SECONDS,
# FUZZ_TARGET (the fuzzer program), FUZZ_SEEDER (writes the corpus into the folder it is given), FUZZ_WHAT (for messages).

foreach(Required FUZZ_SOURCE_DIR FUZZ_BINARY_DIR FUZZ_C_COMPILER FUZZ_CXX_COMPILER FUZZ_GENERATOR FUZZ_SECONDS FUZZ_TARGET FUZZ_SEEDER FUZZ_WHAT)
	if(NOT DEFINED ${Required})
		message(FATAL_ERROR "RunFuzz.cmake needs -D${Required}=...")
	endif()
endforeach()

execute_process(
	COMMAND "${CMAKE_COMMAND}" -S "${FUZZ_SOURCE_DIR}" -B "${FUZZ_BINARY_DIR}" -G "${FUZZ_GENERATOR}"
		"-DCMAKE_C_COMPILER=${FUZZ_C_COMPILER}" "-DCMAKE_CXX_COMPILER=${FUZZ_CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Debug
	RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
	message(FATAL_ERROR "Configuring the fuzz build failed (${Result})")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${FUZZ_BINARY_DIR}" RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
	message(FATAL_ERROR "Building the fuzz targets with clang failed (${Result})")
endif()

set(Corpus "${FUZZ_BINARY_DIR}/Corpus")
file(REMOVE_RECURSE "${Corpus}")
file(MAKE_DIRECTORY "${Corpus}")
execute_process(COMMAND "${FUZZ_BINARY_DIR}/${FUZZ_SEEDER}" "${Corpus}" RESULT_VARIABLE Result)
if(NOT Result EQUAL 0)
	message(FATAL_ERROR "Writing the seed files failed (${Result})")
endif()

execute_process(
	COMMAND "${FUZZ_BINARY_DIR}/${FUZZ_TARGET}" "-max_total_time=${FUZZ_SECONDS}" -rss_limit_mb=2048 -timeout=5
		-print_final_stats=1 "-artifact_prefix=${FUZZ_BINARY_DIR}/" "${Corpus}"
	WORKING_DIRECTORY "${FUZZ_BINARY_DIR}"
	RESULT_VARIABLE Result
	ERROR_VARIABLE Output)
string(LENGTH "${Output}" OutputLength)
if(OutputLength GREATER 6000)
	math(EXPR TailStart "${OutputLength} - 6000")
	string(SUBSTRING "${Output}" ${TailStart} -1 Output)
endif()
if(NOT Result EQUAL 0)
	message(FATAL_ERROR "The ${FUZZ_WHAT} failed under the fuzzer (${Result}):\n${Output}")
endif()
message(STATUS "Fuzzed the ${FUZZ_WHAT} for ${FUZZ_SECONDS} s:\n${Output}")
