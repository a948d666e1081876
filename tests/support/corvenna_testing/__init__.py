"""What Corvenna's tests and benchmarks use to run the program from
outside, one module per concern, each helper in one of them:

  checks      TestFailure, need, wait_for and comes_true; check, holds and
              conclude for a list of checks, require for a step that must
              work, each_row for the rows of a table, run_test for a
              script's main()
  xserver     Xvfb on a display of its own choosing, cookies, stopping
  buses       the private session bus and the accessibility bus
  session     XSession: the X server, its buses and the programs started
              in it, each given its environment explicitly; running() and
              XSession.program(), a program stopped at the end of a block
  xinput      the key and mouse driver (xdotool) and the clipboard (xclip)
  windows     window properties, frames, stacking, close and pager messages
  pictures    screenshots and window pictures, PPM pixels, bounding boxes
  memory      peak resident memory (VmHWM)
  desktops    the window managers, weston and sway, a private desktop, the
              fontconfig variables passed on to a clean environment
  accessible  the accessible tree over AT-SPI, as a screen reader reads it
  orcasession OrcaSession: an XSession with speech-dispatcher and Orca,
              and what Orca says
  design      the windows' geometry in twips, from ui/design.h
  form1       the driver of the main window Form1; started(), the program
              stopped at the end of a block
  installed   what the installation put beside the program: its desktop entry
  xsession    the names of the modules above a whole-program test uses, in
              one namespace: the scripts reach them only through it

With tests/support on PYTHONPATH (CTest sets it, tools/arm64 too, bench/run
adds it itself):

    from corvenna_testing import form1, xsession

Run with Debian's /usr/bin/python3 (python3-xlib, and python3-pyatspi for
`accessible`, imported only there). Nothing here changes the test
process's own environment.
"""
