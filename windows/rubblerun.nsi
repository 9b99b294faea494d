; The Rubblerun installer, built by windows/CMakeLists.txt with Debian's makensis:
;
;   makensis -DVERSION=... -DSTAGE=<staged files> -DFILES=<files.nsh> -DICON=<.ico>
;            -DOUTFILE=<setup.exe> rubblerun.nsi
;
; It installs the game to Program Files, with a Start-menu shortcut whose working folder is the
; one that holds data/, an uninstaller and an entry in Add/Remove Programs, for every user. /S
; installs (and the uninstaller removes) without asking; /D=<folder> picks another folder.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rubblerun"

Name "Rubblerun"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Rubblerun"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Rubblerun ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\rubblerun.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Rubblerun"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro installGameFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut's working folder is the output folder at the time it is made.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\Rubblerun.lnk" "$INSTDIR\rubblerun.exe" "" "$INSTDIR\rubblerun.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Rubblerun"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Rubblerun developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rubblerun.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what was installed: a folder that holds anything else is left in place.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Rubblerun.lnk"
  !insertmacro removeGameFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
