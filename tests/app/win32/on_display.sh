#!/bin/sh
# Runs "$@" on the display the run already has (tools/windows-test.sh gives the Windows run one,
# which wine's desktop process then uses too), or else on a virtual screen of its own.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
