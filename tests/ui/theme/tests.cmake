# Tests of src/ui/theme are added here.
