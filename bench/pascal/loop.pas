// Counting loop: the sum of i mod 7 for i = 1..N.
function Run(N: Integer): Integer;
var
  I, S: Integer;
begin
  S := 0;
  for I := 1 to N do
    S := S + I mod 7;
  Result := S;
end;
