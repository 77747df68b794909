// Appended to the program's loader (--post-js), before the code is
// instantiated.
//
// While the program waits for the user it is suspended (ASYNCIFY), and to
// know where to resume it the loader wraps every function that the code
// exports: each call notes itself on a stack, in a try and finally. That
// matters only for a call that can be at the bottom of a suspended stack,
// main(). The loader's trampolines for C++ exceptions (invoke_*: one for
// every call that may throw past a destructor, a few hundred before the
// window shows) save the stack, go back into the code through dynCall_*,
// and on a throw restore the stack and set the flag: all of them within
// main(), or leaves that never call out (the stack's and the allocator's
// functions). Those go straight to the code. They are found by what the
// loader's stub of each calls; one not found stays wrapped, as before.
(function () {
  var direct = /^(dynCall_\w+|stackSave|stackRestore|_setThrew|_malloc|_free)$/;
  var instrument = Asyncify.instrumentWasmExports;
  Asyncify.instrumentWasmExports = function (exports) {
    var wrapped = instrument(exports);
    Object.keys(Module).forEach(function (name) {
      var target = direct.test(name) && /Module\["asm"\]\["(\w+)"\]/.exec(String(Module[name]));
      if (target && typeof exports[target[1]] === 'function')
        wrapped[target[1]] = exports[target[1]];
    });
    return wrapped;
  };
})();
