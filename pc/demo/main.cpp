// Stub until the layer's demo lands.
int main() { return 0; }
