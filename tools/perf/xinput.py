#!/usr/bin/env python3
"""Presses a key or clicks on the X display in DISPLAY through the XTest extension (no xdotool needed).

    xinput.py key F11        the key by its X keysym name (F11, Escape, Return…)
    xinput.py click X Y      the left button at screen pixel (X, Y)
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xinput.py: no X display")
    if len(sys.argv) == 3 and sys.argv[1] == "key":
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(sys.argv[2].encode()))
        press = lambda down: xtst.XTestFakeKeyEvent(display, code, down, 0)
    elif len(sys.argv) == 4 and sys.argv[1] == "click":
        xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[2]), int(sys.argv[3]), 0)
        x11.XFlush(display)
        time.sleep(0.2)
        press = lambda down: xtst.XTestFakeButtonEvent(display, 1, down, 0)
    else:
        sys.exit(__doc__)
    press(1)
    x11.XFlush(display)
    time.sleep(0.08)
    press(0)
    x11.XFlush(display)


main()
