-- What this release brings, shown in the lobby's status line.
return "first release"
