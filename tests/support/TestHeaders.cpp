// Compiles the test programs' precompiled header, which they all reuse.
int main()
{
    return 0;
}
