// The program: turns the command line into a kit and runs the door.
int main() { return 1; }
