# Tests of src/ui/overlays.
