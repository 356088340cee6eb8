# Loading and saving the standalone program's settings file at its size limit.
tulmara_add_benchmark(tulmara_settings_file_bench SettingsFileBench.cpp)
target_link_libraries(tulmara_settings_file_bench PRIVATE benchmark::benchmark_main)
