// Cross-process tests of the window layer.
