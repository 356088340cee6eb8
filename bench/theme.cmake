# Drawing cost of the knob, LED meter and button per theme style (its own main: JUCE GUI initialiser).
tulmara_add_benchmark(tulmara_theme_bench ThemeDrawingBench.cpp)
