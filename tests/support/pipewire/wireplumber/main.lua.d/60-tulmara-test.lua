-- The test's session manager links streams only: it opens none of the machine's sound cards or
-- cameras, which on a desktop belong to the user's own sound server.
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
