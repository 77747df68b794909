// The emscripten floor: the smallest C++ program, built by the web page's
// own toolchain, that answers Sort array's click with the box. The benchmark
// loads it as the web page loads its program (bench/web/floor.mjs writes its
// page from bare.html), so that its interactive is what emscripten's runtime
// costs any C++ program before the program's own work.
//   em++ -Oz -flto emscripten_floor.cpp -o emscripten_floor.js
//        -sEXPORTED_FUNCTIONS=_main,_run -sINCOMING_MODULE_JS_API=[ready,instantiateWasm] -sENVIRONMENT=web
// (scripts/bench-web.sh builds it so.)

#include <emscripten.h>

EM_JS(void, open_box, (), { document.getElementById('box').showModal(); });

extern "C" EMSCRIPTEN_KEEPALIVE void run()
{
    open_box();
}

int main()
{
    EM_ASM({ Module.ready(); });
}
