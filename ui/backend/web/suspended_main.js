// Appended to the program's loader (--post-js).
//
// main() returns to the loader as soon as the program is first suspended
// (ASYNCIFY) to wait for the user: nothing has ended. The loader goes on to
// exit() all the same, which, the runtime being kept alive, ends in quit_
// throwing an ExitStatus for the loader's own caller to catch. The first
// exception thrown in a page costs the browser about a millisecond, and this
// one comes between the program's first window or box and the frame that
// shows it, so in the browser it is left out. An exit while the program runs
// (the runtime not kept alive) throws as before: that is what unwinds the
// program's stack.
if (ENVIRONMENT_IS_WEB) {
  (function () {
    var quitByThrowing = quit_;
    quit_ = function (status, toThrow) {
      if (toThrow instanceof ExitStatus && keepRuntimeAlive())
        return;
      quitByThrowing(status, toThrow);
    };
  })();
}
