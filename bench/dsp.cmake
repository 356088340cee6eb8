# Real-time factor of the resonance engine at typical and worst settings, with the cost of its own
# transforms per hop as the in-run baseline.
tulmara_add_benchmark(tulmara_engine_bench ResonanceEngineBench.cpp)
target_link_libraries(tulmara_engine_bench PRIVATE benchmark::benchmark_main)

# The transient control's effect on a steady resonance and on drum hits, per program (README table).
tulmara_add_benchmark(tulmara_transient_table TransientTable.cpp)

# The FFTW wisdom that the engine's transforms keep as their measured plans, measured anew.
if(TULMARA_USE_FFTW)
    tulmara_add_benchmark(tulmara_fftw_wisdom FftwWisdom.cpp)
endif()
