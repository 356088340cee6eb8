# Tests of src/dsp are added here.
