# Tests of src/ui/analyzer.
