# The Windows game (scripts/windows.sh, cross-built with mingw-w64): brigfort.exe as a window
# program, Winsock for the HTTP client, the C++ runtime linked in; the zip of the game
# (target brigfort_zip); the tests that run under Wine (brigfort_wine_tests).
target_link_libraries(brigfort_engine PUBLIC ws2_32)
# SDL's WinMain starts the program's main, which SDL.h renames for it; the front end's files
# include SDL.h too, and keep their own names (the engine's Camera::main among them).
target_link_libraries(brigfort PRIVATE SDL2::SDL2main)
target_compile_definitions(brigfort_frontend PRIVATE SDL_MAIN_HANDLED)
set_target_properties(brigfort PROPERTIES WIN32_EXECUTABLE ON)
set(BRIGFORT_WINDOWS_LINK -static-libgcc -static-libstdc++)
target_link_options(brigfort PRIVATE ${BRIGFORT_WINDOWS_LINK})

# brigfort-VERSION-windows-x86_64.zip: the program, the DLLs it imports that Windows lacks, found
# by walking the imports from the program down (cmake/windows_zip.cmake), and the game's data.
set(BRIGFORT_ZIP ${CMAKE_BINARY_DIR}/brigfort-${PROJECT_VERSION}-windows-x86_64.zip)
find_program(BRIGFORT_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll OUTPUT_VARIABLE runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir ${runtime_dll} DIRECTORY)
# Joined by "|": a list's semicolons would split the command line.
string(JOIN "|" BRIGFORT_DLL_DIRS ${BRIGFORT_WINDOWS_DEPS}/bin ${runtime_dir} /usr/x86_64-w64-mingw32/lib)
add_custom_command(OUTPUT ${BRIGFORT_ZIP}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:brigfort> -DZIP=${BRIGFORT_ZIP} -DOBJDUMP=${BRIGFORT_OBJDUMP}
    "-DDLL_DIRS=${BRIGFORT_DLL_DIRS}" -DDATA=${CMAKE_SOURCE_DIR}/data -DDOCS=${CMAKE_SOURCE_DIR}/CHANGELOG.md
    -DSTAGE=${CMAKE_BINARY_DIR}/zip -P ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  DEPENDS brigfort ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
  COMMENT "Zipping the Windows game" VERBATIM)
add_custom_target(brigfort_zip DEPENDS ${BRIGFORT_ZIP})

# The stage loader's tests, the stage editor's model and library's, the store's and its file
# writes', and the HTTP GET's against a server of the test script, run under Wine by
# scripts/windows-test.sh.
find_package(GTest REQUIRED)
add_executable(brigfort_wine_tests ${CMAKE_SOURCE_DIR}/tests/stage_file_test.cpp ${CMAKE_SOURCE_DIR}/tests/editor_model_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/engine/store_test.cpp ${CMAKE_SOURCE_DIR}/tests/engine/file_write_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wine/http_served_test.cpp)
target_link_libraries(brigfort_wine_tests PRIVATE brigfort_game GTest::gtest GTest::gtest_main)
target_link_options(brigfort_wine_tests PRIVATE ${BRIGFORT_WINDOWS_LINK})
