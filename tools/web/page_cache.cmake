# Writes the page's service worker (sw.js in PAGE_DIR) from TEMPLATE: the
# list of the page's files and a version made from their contents, so each
# build that changes a file gets a cache of its own.
#   cmake -DPAGE_DIR=DIR -DTEMPLATE=service_worker.js -P page_cache.cmake
set(files index.html index.js index.wasm manifest.webmanifest icon.svg icon-192.png icon-512.png)
set(sums "")
set(list "'./'")
foreach(f IN LISTS files)
  if(NOT EXISTS "${PAGE_DIR}/${f}")
    message(FATAL_ERROR "the page has no ${f}")
  endif()
  file(SHA256 "${PAGE_DIR}/${f}" sum)
  string(APPEND sums "${f} ${sum}\n")
  string(APPEND list ", '${f}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
set(PAGE_FILES "${list}")
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
