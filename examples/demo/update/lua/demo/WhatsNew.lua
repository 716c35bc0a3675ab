-- What this release brings, shown in the lobby's status line.
return "new in 1.1.0: a hot update brought these scripts 热更新"
