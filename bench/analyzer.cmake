# Painting cost of the whole analyser view per theme style and size (its own main: JUCE GUI initialiser).
tulmara_add_benchmark(tulmara_analyzer_bench AnalyzerViewBench.cpp)
# The suppression curtain's one-pass halo alone.
tulmara_add_benchmark(tulmara_halo_bench AnalyzerGlowHaloBench.cpp)
