# Sourced by the test and run scripts: start_xvfb starts a private Xvfb display with the
# openbox window manager (the key sender and process tests need a window manager's
# activation and stacking), exports DISPLAY, and stops both when the script exits.
start_xvfb() {
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed; window tests will skip" >&2
    return 0
  fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  QUILLMAR_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  QUILLMAR_WM_PID=$!
  sleep 0.5
  trap 'kill $QUILLMAR_WM_PID $QUILLMAR_XVFB_PID 2>/dev/null || true' EXIT
}
