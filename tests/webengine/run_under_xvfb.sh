#!/bin/sh
# Runs a web engine test on its own X display: the engine does not draw on
# the offscreen platform.
exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
