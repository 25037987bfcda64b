# The page: navik for a web browser, built with emcmake (see scripts/web).
# The program's blocking loops keep their shape: its waits suspend the
# stack and give the browser its turn (Asyncify). The folder it runs in is
# kept in the browser's IndexedDB.
set(NAVIK_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page's files go")
add_executable(navik-page tools/web/navik_page.cpp tools/web/page_merge.cpp)
navik_target_defaults(navik-page)
target_link_libraries(navik-page PRIVATE navik_core pc_web builtin_programs demogen_core universe_json)
set_target_properties(navik-page PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${NAVIK_PAGE_DIR}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/index.html;${CMAKE_SOURCE_DIR}/tools/web/folder.js;${CMAKE_SOURCE_DIR}/tools/web/page.js")
# The waits suspend the stack (Asyncify), and only code that may wait needs
# the instrumentation that makes that possible; it slows whatever it touches.
# The map's redraw and what it calls never wait (the pointer's show and hide
# do not let the machine run; only a read of the mouse does), nor do the
# file reads and allocation under it: they are left as they are. A function
# named here must never reach a wait.
set(NAVIK_PAGE_NEVER_WAIT
  "navik::refresh*" "navik::*redraw_grid*" "navik::display*" "navik::connect*"
  "navik::find_sector*" "navik::find_list*" "navik::find_cell*" "navik::one_way*" "navik::green_sector*"
  "navik::oty*" "navik::mouse_on*" "navik::mouse_off*" "game::read_*" "pc::dos_fread*" "pc::dos_fseek*"
  "pc::line*" "pc::outtextxy*" "pc::cleardevice*" "operator new*")
list(JOIN NAVIK_PAGE_NEVER_WAIT "','" never_wait)
set(NAVIK_PAGE_ASYNCIFY -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "-sASYNCIFY_REMOVE=['${never_wait}']")
target_link_options(navik-page PRIVATE
  -sMINIFY_HTML=0 ${NAVIK_PAGE_ASYNCIFY} -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']"
  --shell-file ${CMAKE_SOURCE_DIR}/tools/web/index.html
  # SHELL: keeps the two --pre-js, which CMake would fold into one.
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/folder.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/page.js")

# The page as an app: its manifest, its icons (drawn from the desktop icon)
# and the service worker that keeps this build's files for offline use.
find_program(NAVIK_RSVG_CONVERT rsvg-convert REQUIRED)
set(page_icon ${CMAKE_SOURCE_DIR}/docs/desktop/navik.svg)
set(page_app_files ${NAVIK_PAGE_DIR}/icon.svg ${NAVIK_PAGE_DIR}/manifest.webmanifest)
add_custom_command(OUTPUT ${page_app_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_icon} ${NAVIK_PAGE_DIR}/icon.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/manifest.webmanifest ${NAVIK_PAGE_DIR}/
  DEPENDS ${page_icon} ${CMAKE_SOURCE_DIR}/tools/web/manifest.webmanifest)
foreach(size 192 512)
  add_custom_command(OUTPUT ${NAVIK_PAGE_DIR}/icon-${size}.png
    COMMAND ${NAVIK_RSVG_CONVERT} -w ${size} -h ${size} -o ${NAVIK_PAGE_DIR}/icon-${size}.png ${page_icon}
    DEPENDS ${page_icon})
  list(APPEND page_app_files ${NAVIK_PAGE_DIR}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${NAVIK_PAGE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${NAVIK_PAGE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/tools/web/service_worker.js
          -P ${CMAKE_SOURCE_DIR}/tools/web/page_cache.cmake
  DEPENDS navik-page ${page_app_files} ${CMAKE_SOURCE_DIR}/tools/web/service_worker.js
          ${CMAKE_SOURCE_DIR}/tools/web/page_cache.cmake)
add_custom_target(navik-page-app ALL DEPENDS ${NAVIK_PAGE_DIR}/sw.js)

# The page's redraw benchmark (bench/page_bench.py runs it beside the desktop's).
add_executable(navik-bench-page bench/page/bench_page.cpp)
navik_target_defaults(navik-bench-page)
target_include_directories(navik-bench-page PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(navik-bench-page PRIVATE navik_core)
set_target_properties(navik-bench-page PROPERTIES
  OUTPUT_NAME bench SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-page)
# Built as the page is, so that it measures the page's own drawing.
target_link_options(navik-bench-page PRIVATE -sMINIFY_HTML=0 -sALLOW_MEMORY_GROWTH=1 ${NAVIK_PAGE_ASYNCIFY})
