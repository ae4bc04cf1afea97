// The page's functions that the program calls (webmain.cpp). Both wait for
// the page: page.js puts them into the WebAssembly imports wrapped as
// suspending functions, and these bodies only stand for them in the build.
mergeInto(LibraryManager.library, {
  jvmstep_waitkey: function () { return -1; },
  jvmstep_pollkey: function () { return -1; },
});
