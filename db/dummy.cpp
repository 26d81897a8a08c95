// Holds the compiled database resources; no code of its own.
