# Tests of src/ui/editor.
