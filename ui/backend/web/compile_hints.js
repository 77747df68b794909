//# allFunctionsCalledOnLoad
// The line above asks chromium to compile every function of the loader and
// the page's library as the script arrives, on another thread, rather than
// each on its first call: the first press of a button otherwise waits for
// the functions its path through the page's side is the first to call.
