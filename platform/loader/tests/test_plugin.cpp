extern "C" int LoaderProbeValue() { return 42; }
