# What the program is, in the words that its menu entry, AppStream metadata,
# man page, Debian package, Windows version resource, read-me and installer
# all use: change them here, and every one of those follows at the next
# configure (packaging/CMakeLists.txt turns them into each file's format).

# The kind of program, as menus and the Windows version resource name it.
set(SORTDEMO_GENERIC_NAME "Sort demonstration")
# One line, a sentence without its full stop.
set(SORTDEMO_SUMMARY "Sort an array of random numbers and see the result")
# The long description: paragraphs separated by an empty line, wrapped at
# 72 columns, as the Debian package and the Windows read-me show it; the
# man page and AppStream rejoin each paragraph's lines. Plain text: no
# markup of any of those formats.
set(SORTDEMO_DESCRIPTION [[
SortDemo is a small demonstration program. Its one window, "FormMain.
Vashtel", has three buttons. Sort array fills an array of 100
pseudo-random integers, bubble-sorts it in place, checks the order and
says "Array is sorted." in a message box. OK and Cancel close the window
and end the program.

Everything can be done with the keyboard: Tab and Shift+Tab move between
the buttons, OK having the focus at start; Space or Enter presses the
focused one; Enter, Space or Esc close the message box.]])
