// Small algorithms that exercise everything together.
var
  Numbers: array of Integer;
  Words: TArrayOfString;
  I, Count: Integer;
  Line: String;

procedure BubbleSort;
var
  I, J, T: Integer;
  Swapped: Boolean;
begin
  for I := Length(Numbers) - 1 downto 1 do
  begin
    Swapped := False;
    for J := 0 to I - 1 do
      if Numbers[J] > Numbers[J + 1] then
      begin
        T := Numbers[J];
        Numbers[J] := Numbers[J + 1];
        Numbers[J + 1] := T;
        Swapped := True;
      end;
    if not Swapped then Break;
  end;
end;

function Gcd(A, B: Integer): Integer;
begin
  while B <> 0 do
  begin
    Result := B;
    B := A mod B;
    A := Result;
  end;
  Result := A;
end;

function Reversed(const S: String): String;
var
  K: Integer;
begin
  Result := '';
  for K := Length(S) downto 1 do
    Result := Result + S[K];
end;

function IsPalindrome(S: String): Boolean;
var
  L, R: Integer;
begin
  S := LowerCase(S);
  L := 1;
  R := Length(S);
  Result := True;
  while L < R do
  begin
    if S[L] <> S[R] then
    begin
      Result := False;
      Exit;
    end;
    Inc(L);
    Dec(R);
  end;
end;

// Splits S at each Sep into Words.
procedure Split(const S: String; Sep: Char);
var
  Rest: String;
  P: Integer;
begin
  SetArrayLength(Words, 0);
  Rest := S;
  repeat
    P := Pos(Sep, Rest);
    SetArrayLength(Words, GetArrayLength(Words) + 1);
    if P = 0 then
      Words[GetArrayLength(Words) - 1] := Rest
    else
    begin
      Words[GetArrayLength(Words) - 1] := Copy(Rest, 1, P - 1);
      Delete(Rest, 1, P);
    end;
  until P = 0;
end;

function HexOf(N: Cardinal): String;
const
  Digits = '0123456789ABCDEF';
begin
  Result := '';
  repeat
    Result := Digits[N mod 16 + 1] + Result;
    N := N div 16;
  until N = 0;
end;

function Caesar(const S: String; Shift: Integer): String;
var
  K: Integer;
  C: Char;
begin
  Result := S;
  for K := 1 to Length(S) do
  begin
    C := S[K];
    if (C >= 'a') and (C <= 'z') then
      Result[K] := Chr((Ord(C) - Ord('a') + Shift) mod 26 + Ord('a'));
  end;
end;

begin
  SetLength(Numbers, 8);
  for I := 0 to 7 do
    Numbers[I] := (I * 37 + 11) mod 17;
  BubbleSort;
  Line := '';
  for I := 0 to Length(Numbers) - 1 do
    Line := Line + IntToStr(Numbers[I]) + ' ';
  WriteLn(Line);                                   // expect: 0 3 6 9 11 12 14 15 
  Count := 0;
  for I := 2 to 100 do
    if Gcd(I, 30) = 1 then Inc(Count);
  WriteLn(IntToStr(Count));                        // expect: 25
  WriteLn(Reversed('stressed'));                   // expect: desserts
  if IsPalindrome('Level') and not IsPalindrome('Levels') then
    WriteLn('palindromes');                        // expect: palindromes
  Split('a,bb,,ccc', ',');
  WriteLn(IntToStr(GetArrayLength(Words)) + ':' + Words[1] + ':' + Words[2] + ':' + Words[3]); // expect: 4:bb::ccc
  WriteLn(HexOf(48879) + ' ' + HexOf(0) + ' ' + HexOf(4294967295)); // expect: BEEF 0 FFFFFFFF
  WriteLn(Caesar('hello, world', 3));              // expect: khoor, zruog
end.
