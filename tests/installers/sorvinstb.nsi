; An installer that queues nothing and adds no uninstall entry, but puts a
; new file straight into the system folder and changes the configuration.
Unicode false
Name "Sorvanta Test B"
OutFile "${OUT}"
RequestExecutionLevel user
SilentInstall silent

Section
  WriteINIStr "$WINDIR\win.ini" "SorvantaTest" "Installed" "B"
  FileOpen $0 "$WINDIR\system\sorvnewb.dll" w
  FileWrite $0 "new from installation B"
  FileClose $0
SectionEnd
