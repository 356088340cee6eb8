# Cost of the window: whole-window paint and background rebuild per theme style and size, one
# steady frame with live audio, and the memory an open window adds (the last two under xvfb-run).
tulmara_add_benchmark(tulmara_editor_bench EditorBench.cpp)
