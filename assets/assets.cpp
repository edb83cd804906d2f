// The library's content is its embedded resources; this unit gives the archive a member of
// its own so that every build system treats it as an ordinary static library.
namespace dormivista::assets {
int resourceLibraryVersion()
{
    return 1;
}
} // namespace dormivista::assets
