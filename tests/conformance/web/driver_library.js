// The conformance driver's one call out of the program (WebDriver.cpp),
// linked in as an emscripten library: the request goes to the harness
// (run.mjs), which the page reaches through the function it exposed,
// window.sortdemoConformance; the program is suspended (ASYNCIFY) until
// the reply comes.
var SortDemoConformanceLibrary = {
  sortdemo_conformance_call: function(request, reply, capacity) {
    return Asyncify.handleAsync(async function() {
      var text;
      try {
        text = String(await window.sortdemoConformance(UTF8ToString(request)));
      } catch (error) {
        text = 'error\t' + String(error && error.message || error).replace(/[\t\n]/g, ' ');
      }
      if (lengthBytesUTF8(text) + 1 > capacity)
        return -1;
      return stringToUTF8(text, reply, capacity);
    });
  },
};

mergeInto(LibraryManager.library, SortDemoConformanceLibrary);
